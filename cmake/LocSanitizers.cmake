# Sanitizers for the whole build: AddressSanitizer + UndefinedBehaviorSanitizer when LOC_SANITIZE
# is on, ThreadSanitizer when LOC_SANITIZE_THREAD is (the two cannot share a process).
if(LOC_SANITIZE AND LOC_SANITIZE_THREAD)
  message(FATAL_ERROR "LOC_SANITIZE and LOC_SANITIZE_THREAD exclude each other")
endif()
if(LOC_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(LOC_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
