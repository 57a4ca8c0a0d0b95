# The offline battle map with the built-in bot fighting: the whole frame split into physics and
# the rest, the real-time factor, the growth with ten enemy vehicles, and the memory of a
# 30-minute battle.
if(TARGET kv_app)
  kv_bench(battle_bench SOURCES battle_bench.cpp DEPS kv_app)
endif()
