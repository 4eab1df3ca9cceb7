# The simulated broker: a library for tests and benchmarks (with a stand-in for
# HXCOM's main window around the server manager) and a program to run it by hand.
# Included by the comproc tests, and on its own by a build of the benchmarks
# without the tests.
set(broker_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(kivo_broker STATIC ${broker_dir}/SimBroker.cpp ${broker_dir}/SimBroker.h
            ${broker_dir}/SimMainWnd.cpp ${broker_dir}/SimMainWnd.h
            ${broker_dir}/SimVersionServer.cpp ${broker_dir}/SimVersionServer.h)
target_include_directories(kivo_broker PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kivo_broker PUBLIC hxcom_core Threads::Threads)

add_executable(kivo_sim_broker ${broker_dir}/SimBrokerMain.cpp)
target_link_libraries(kivo_sim_broker PRIVATE kivo_broker)
