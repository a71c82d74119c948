# The native bench: a driver that serves request scenarios over the
# in-memory platform; bench/native/run.sh counts its instructions with
# callgrind.
file(GLOB QV_BENCH_NATIVE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/native/*.cpp)
add_executable(qv_bench_native ${QV_BENCH_NATIVE_SOURCES})
target_compile_options(qv_bench_native PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
target_link_libraries(qv_bench_native PRIVATE qvcore qvmemory)
