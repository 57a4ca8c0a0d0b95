# Capacity with one worker and with every core: korvane-server and korvane load as children.
kv_bench(fleet_bench SOURCES fleet_bench.cpp DEPS Threads::Threads)
add_dependencies(fleet_bench korvane-server korvane)
target_compile_definitions(fleet_bench PRIVATE KORVANE_SERVER_PATH="$<TARGET_FILE:korvane-server>"
  KORVANE_PATH="$<TARGET_FILE:korvane>")
