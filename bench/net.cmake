# Room-relay benchmark: our server over ENet against a minimal raw-ENet relay, same run.
pkg_check_modules(KV_BENCH_ENET REQUIRED IMPORTED_TARGET libenet)
kv_bench(net_bench SOURCES net_bench.cpp DEPS kv_server_core kv_net_session PkgConfig::KV_BENCH_ENET Threads::Threads)
# The hostile-load case runs the real server as a child process.
add_dependencies(net_bench korvane-server)
target_compile_definitions(net_bench PRIVATE KORVANE_SERVER_PATH="$<TARGET_FILE:korvane-server>")
