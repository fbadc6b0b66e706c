# Every target of the project builds with warnings as errors; third-party headers are included as
# system headers by their imported targets, so only our own code is held to this.
function(tessaro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wshadow
                                           -Wconversion -Wno-sign-conversion)
endfunction()
