# The benchmark's tools (bench/run): the obvious hash-set checker that
# segcheck is measured against, and the driver that times the runs. Neither
# is part of the product.
add_executable(baseline_checker ${PROJECT_SOURCE_DIR}/bench/baseline_checker.cc)
add_executable(bench_driver ${PROJECT_SOURCE_DIR}/bench/bench_driver.cc)
