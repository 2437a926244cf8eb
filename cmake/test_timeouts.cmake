# Every test ends: a test of this folder without a timeout of its own gets `seconds`, and one
# without a label gets `label` (scripts/test --quick runs the "quick" ones). Tests that GoogleTest
# discovers at build time take theirs from their discovery (POCKETBF_QUICK_TEST and
# POCKETBF_SLOW_TEST below).
function(pocketbf_test_defaults seconds label)
  get_property(names DIRECTORY PROPERTY TESTS)
  foreach(name ${names})
    get_test_property(${name} TIMEOUT timeout)
    if(NOT timeout)
      set_tests_properties(${name} PROPERTIES TIMEOUT ${seconds})
    endif()
    get_test_property(${name} LABELS labels)
    if(NOT labels)
      set_tests_properties(${name} PROPERTIES LABELS ${label})
    endif()
  endforeach()
endfunction()

# What a discovered GoogleTest suite sets on each of its tests: a fast suite that runs in the quick
# loop, or a slow one (real terminals, windows).
set(POCKETBF_QUICK_TEST TIMEOUT 120 LABELS quick)
set(POCKETBF_SLOW_TEST TIMEOUT 120 LABELS slow)
