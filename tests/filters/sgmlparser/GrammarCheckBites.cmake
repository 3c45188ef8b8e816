# Removes one rule from sgml.y and runs the generator on the result, which
# must refuse it and name the figure that broke.
#   cmake -DPYTHON=... -DSOURCE=<repository> -DWORK=<scratch dir> -P GrammarCheckBites.cmake
file(READ ${SOURCE}/filters/sgmlparser/grammar/sgml.y grammar)
string(REPLACE "    | StatusKeywords TEMP  /* 227 */\n" "" broken "${grammar}")
if(broken STREQUAL grammar)
  message(FATAL_ERROR "rule 227 not found in sgml.y")
endif()
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/broken.y "${broken}")
execute_process(
  COMMAND ${PYTHON} ${SOURCE}/filters/sgmlparser/grammar/make_tables.py
          --grammar ${WORK}/broken.y --check ${WORK}
  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
if(result EQUAL 0 OR NOT errors MATCHES "rules: found 405, expected 406")
  message(FATAL_ERROR "the generator accepted a grammar without rule 227: ${errors}")
endif()
