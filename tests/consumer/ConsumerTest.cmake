# Installs the build into a temporary prefix, builds the consumer project against it with
# find_package (and checks the pkg-config file), and runs the consumer.
set(LOC_CONSUMER_FLAGS "")
if(LOC_SANITIZE)
  set(LOC_CONSUMER_FLAGS "-fsanitize=address,undefined")
elseif(LOC_SANITIZE_THREAD)
  set(LOC_CONSUMER_FLAGS "-fsanitize=thread")
endif()
add_test(NAME consumer.install_and_use
  COMMAND ${CMAKE_COMMAND}
    -DBUILD_DIR=${PROJECT_BINARY_DIR}
    -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}
    -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/consumer-work
    -DCXX=${CMAKE_CXX_COMPILER}
    -DFLAGS=${LOC_CONSUMER_FLAGS}
    -P ${CMAKE_CURRENT_LIST_DIR}/RunConsumer.cmake)
set_tests_properties(consumer.install_and_use PROPERTIES TIMEOUT 300)
