kv_bench(physics_bench SOURCES physics_bench.cpp DEPS kv_physics PkgConfig::BULLET)
