# Push session against the npm socket.io peer (tools/sio_peer).
set(qnet_sio_bench_LIBS qnet)
