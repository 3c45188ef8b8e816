# The converter's stages may include only the headers of the stages they
# lean on. For every stage and every other stage, a source of the first that
# includes a header of the second is compiled with the first's include
# directories, as its library has them: it must compile exactly when the
# first's library links the second, directly or through the stages it links.
#   cmake -DCXX=... -DWORK=<scratch dir> -DSTAGES=<stages, |-separated>
#         -DINCLUDES_<stage>=<dirs, |-separated>... -DLEANS_<stage>=<stages it links, |-separated>...
#         -P StageArrows.cmake

# A header of each stage.
set(header_session session/status.h)
set(header_io io/io_block.h)
set(header_lgc lgc/lgc_descriptor.h)
set(header_engine engine/engine_state.h)
set(header_prolog prolog/prolog_pass.h)
set(header_mapping mapping/mapping_session.h)
set(header_output output/output_stack.h)
set(header_instance instance/table_hooks.h)
set(header_tables tables/table_state.h)
set(header_driver driver/export.h)

cmake_policy(SET CMP0057 NEW)

# The stages come bottom first, and every arrow points down the list: a
# stage leans only on stages before it, so no arrow runs back up.
string(REPLACE "|" ";" stages "${STAGES}")
set(wrong "")
set(below "")
foreach(stage IN LISTS stages)
  string(REPLACE "|" ";" leans_${stage} "${LEANS_${stage}}")
  foreach(other IN LISTS leans_${stage})
    if(NOT other IN_LIST below)
      string(APPEND wrong "${stage} leans on ${other}, which is not below it\n")
    endif()
  endforeach()
  list(APPEND below ${stage})
endforeach()
file(MAKE_DIRECTORY ${WORK})
foreach(stage IN LISTS stages)
  string(REPLACE "|" ";" dirs "${INCLUDES_${stage}}")
  list(TRANSFORM dirs PREPEND -I)
  foreach(other IN LISTS stages)
    if(other STREQUAL stage)
      continue()
    endif()
    set(source ${WORK}/${stage}_includes_${other}.cpp)
    file(WRITE ${source} "#include \"converter/${header_${other}}\"\n")
    execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only ${dirs} ${source}
                    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
    list(FIND leans_${stage} ${other} allowed)
    if(allowed GREATER -1 AND NOT result EQUAL 0)
      string(APPEND wrong "${stage} cannot include ${other}, which it may lean on:\n${errors}\n")
    elseif(allowed EQUAL -1 AND result EQUAL 0)
      string(APPEND wrong "${stage} can include ${other}, which it may not lean on\n")
    endif()
  endforeach()
endforeach()
if(wrong)
  message(FATAL_ERROR "${wrong}")
endif()
