# Modules that several people work on at once list their sources by pattern, so adding a file
# never means editing a shared list.
function(tessaro_glob out dir pattern)
  file(GLOB files CONFIGURE_DEPENDS ${dir}/${pattern})
  set(${out} ${files} PARENT_SCOPE)
endfunction()
