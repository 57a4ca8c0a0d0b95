# The battle frame drawn at 1280 x 720 through the GL backend (Mesa's software rasteriser),
# beside the cost of simulating it, with the draw calls it takes.
if(TARGET kv_app AND TARGET kv_window)
  kv_bench(render_bench SOURCES render_bench.cpp DEPS kv_app kv_window)
endif()
