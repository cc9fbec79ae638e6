# The benchmark's tools (bench/run): the obvious hash-set checker that
# segcheck is measured against, and the driver that times the runs. Neither
# is part of the product.
add_executable(baseline_checker ${PROJECT_SOURCE_DIR}/bench/baseline_checker.cc)
add_executable(bench_driver ${PROJECT_SOURCE_DIR}/bench/bench_driver.cc)
# The position sort alone, timed on the text of an instance file.
add_executable(sort_timing ${PROJECT_SOURCE_DIR}/bench/sort_timing.cc)
target_link_libraries(sort_timing PRIVATE segcheck_core)
