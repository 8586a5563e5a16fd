# Warning flags for our own targets only; never propagated to users of the libraries.
function(loc_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
  if(LOC_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
