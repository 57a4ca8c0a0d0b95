# One battle frame with eight guns firing and twenty projectiles in flight, against an idle
# frame of the same scene.
if(TARGET kv_combat)
  kv_bench(weapons_bench SOURCES weapons_bench.cpp DEPS kv_combat kv_physics kv_input kv_settings)
endif()
