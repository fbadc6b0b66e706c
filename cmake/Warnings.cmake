# Every target of the project builds with warnings as errors in development and CI; third-party
# headers are included as system headers by their imported targets, so only our own code is held
# to this. A package build turns TESSARO_WERROR off (the release preset does): a distribution's
# newer compiler may warn about code that is correct, and must not fail the build for it.
option(TESSARO_WERROR "Treat compiler warnings as errors" ON)

function(tessaro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion)
  if(TESSARO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 at -O3 misreads inlined libstdc++ string and vector copies as overlapping or out of
  # bounds (GCC bugs 105329, 105651, 106199); these stay warnings so the optimised build is not
  # refused for code that is correct. The sanitizer build checks the real thing at run time.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-error=restrict -Wno-error=array-bounds
                                             -Wno-error=stringop-overflow)
  endif()
endfunction()
