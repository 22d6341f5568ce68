# Reads bison's report on the grammar and fails unless it shows exactly the
# two conflicts the language is designed with:
#   - one shift/reduce conflict on ELSE (the dangling else, resolved as a shift);
#   - one reduce/reduce conflict on `error` after `VAR var_list SEMICOLON`
#     (resolved for var_part, the earlier rule).
file(READ "${REPORT}" report)
string(REGEX MATCHALL "State [0-9]+ conflicts: [^\n]*" lines "${report}")
list(LENGTH lines count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "grammar: expected two states with conflicts, found ${count}: ${lines}")
endif()
set(found_sr FALSE)
set(found_rr FALSE)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "State ([0-9]+) conflicts: (.*)" "\\1;\\2" parts "${line}")
  list(GET parts 0 state)
  list(GET parts 1 what)
  # The body of the state's description in the report.
  string(REGEX MATCH "\nState ${state}\n[^\n]*\n(.*)" body "${report}")
  string(REGEX REPLACE "\nState [0-9]+\n.*" "" body "${CMAKE_MATCH_1}")
  if(what STREQUAL "1 shift/reduce")
    if(NOT body MATCHES "ELSE +shift" OR NOT body MATCHES "ELSE +\\[reduce")
      message(FATAL_ERROR "grammar: the shift/reduce conflict of state ${state} is not the dangling else")
    endif()
    set(found_sr TRUE)
  elseif(what STREQUAL "1 reduce/reduce")
    if(NOT body MATCHES "error +reduce using rule [0-9]+ \\(var_part\\)"
       OR NOT body MATCHES "error +\\[reduce using rule [0-9]+ \\(var_start_marker\\)\\]")
      message(FATAL_ERROR "grammar: the reduce/reduce conflict of state ${state} is not the one on error after a variable part")
    endif()
    set(found_rr TRUE)
  else()
    message(FATAL_ERROR "grammar: unexpected conflicts: ${line}")
  endif()
endforeach()
if(NOT found_sr OR NOT found_rr)
  message(FATAL_ERROR "grammar: expected one shift/reduce and one reduce/reduce conflict: ${lines}")
endif()
file(WRITE "${STAMP}" "ok\n")
