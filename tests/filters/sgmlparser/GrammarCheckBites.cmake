# Breaks sgml.y in two ways and runs the generator on each result, which must
# refuse it and name what broke: a rule removed, and a rule naming an action
# that the enum of actions lacks.
#   cmake -DPYTHON=... -DSOURCE=<repository> -DWORK=<scratch dir> -P GrammarCheckBites.cmake
file(READ ${SOURCE}/filters/sgmlparser/grammar/sgml.y grammar)
file(MAKE_DIRECTORY ${WORK})

function(expect_refused find replace expected what)
  string(REPLACE "${find}" "${replace}" broken "${grammar}")
  if(broken STREQUAL grammar)
    message(FATAL_ERROR "not found in sgml.y: ${find}")
  endif()
  file(WRITE ${WORK}/broken.y "${broken}")
  execute_process(
    COMMAND ${PYTHON} ${SOURCE}/filters/sgmlparser/grammar/make_tables.py
            --grammar ${WORK}/broken.y --check ${WORK}
    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
  if(result EQUAL 0 OR NOT errors MATCHES "${expected}")
    message(FATAL_ERROR "the generator accepted ${what}: ${errors}")
  endif()
endfunction()

expect_refused("    | StatusKeywords TEMP  /* 227 */\n" "" "rules: found 405, expected 406"
               "a grammar without rule 227")
expect_refused("{ A(StatusIgnore) }" "{ A(StatusIgnored) }" "names StatusIgnored, which enum Action lacks"
               "a rule naming an unknown action")
