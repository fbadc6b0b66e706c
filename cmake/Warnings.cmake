# Every target of the project builds with warnings as errors; third-party headers are included as
# system headers by their imported targets, so only our own code is held to this.
function(tessaro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wshadow
                                           -Wconversion -Wno-sign-conversion)
  # GCC 12 at -O3 misreads inlined libstdc++ string and vector copies as overlapping or out of
  # bounds (GCC bugs 105329, 105651, 106199); these stay warnings so the optimised build is not
  # refused for code that is correct. The sanitizer build checks the real thing at run time.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-error=restrict -Wno-error=array-bounds
                                             -Wno-error=stringop-overflow)
  endif()
endfunction()
