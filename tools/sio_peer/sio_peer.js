#!/usr/bin/env node
// The socket.io peer of the push-session tests and benchmarks: a server on
// 127.0.0.1 (plain or TLS) serving the namespace "/client".
//
//   node sio_peer.js [--tls CERT KEY] [--ping-interval MS] [--ping-timeout MS]
//                    [--max-payload BYTES] [--mode sio5|old] [--refuse]
//                    [--idle SECONDS]
//
// It prints "PORT <n>" once it listens, then one JSON line per event:
//   {"event":"connect","nsp":"/client","query":{...},"auth":{...},"secure":true}
//   {"event":"disconnect","nsp":"/client","reason":"..."}
//   {"event":"done","cmd":"<command>"}            after each command below
// Commands, one per line on standard input:
//   push <JSON value>        emits "push_event" with the value to every client
//   pushack <JSON value>     the same, asking for an acknowledgement
//   pushbin                  a binary "push_event"
//   burst <count> <rate>     <count> pushes at <rate> per second, each the
//                            Base64 of {"seq":i,"t":<epoch ms>}
//   drop                     cuts every connection (no close frame)
//   freeze                   stops sending pings to the connected clients
//   count                    prints {"event":"count","clients":n}
// --refuse answers every namespace connect with the connect error
// "not authorized". The mode "old" plays a server of an older protocol revision (Engine.IO 3
// open packet, unasked default-namespace connect, answers without a session
// id) on a bare WebSocket server.
// It exits when its standard input closes, or after --idle seconds (default
// 120) without a command or a connection.
"use strict";
const fs = require("fs");
const http = require("http");
const https = require("https");
const readline = require("readline");

const args = process.argv.slice(2);
const opts = { pingInterval: 25000, pingTimeout: 20000, maxPayload: 1e6, mode: "sio5", idle: 120 };
for (let i = 0; i < args.length; i++) {
  switch (args[i]) {
    case "--tls": opts.cert = args[++i]; opts.key = args[++i]; break;
    case "--ping-interval": opts.pingInterval = Number(args[++i]); break;
    case "--ping-timeout": opts.pingTimeout = Number(args[++i]); break;
    case "--max-payload": opts.maxPayload = Number(args[++i]); break;
    case "--mode": opts.mode = args[++i]; break;
    case "--idle": opts.idle = Number(args[++i]); break;
    case "--refuse": opts.refuse = true; break;
    default: console.error("sio_peer: unknown argument " + args[i]); process.exit(2);
  }
}

function out(obj) { process.stdout.write(JSON.stringify(obj) + "\n"); }

let lastActivity = Date.now();
function touch() { lastActivity = Date.now(); }
let clients = 0;
setInterval(() => {
  if (clients === 0 && Date.now() - lastActivity > opts.idle * 1000) process.exit(0);
}, 500).unref();

const server = opts.cert
  ? https.createServer({ cert: fs.readFileSync(opts.cert), key: fs.readFileSync(opts.key) })
  : http.createServer();

let nsp = null;
const sockets = new Set();

if (opts.mode === "old") {
  const { WebSocketServer } = require("ws");
  const wss = new WebSocketServer({ server, path: "/socket.io/" });
  wss.on("connection", (ws, req) => {
    touch();
    clients++;
    sockets.add(ws);
    out({ event: "connect", nsp: "/", query: Object.fromEntries(new URL(req.url, "http://x").searchParams), auth: {}, secure: !!opts.cert });
    ws.send('0{"sid":"old","upgrades":[],"pingInterval":25000,"pingTimeout":5000}');
    ws.send("40");
    ws.on("message", (data) => {
      const text = data.toString();
      if (text.startsWith("40/")) ws.send(text.slice(0, text.indexOf(",") + 1));
    });
    ws.on("close", () => { clients--; sockets.delete(ws); touch(); });
  });
} else {
  const { Server } = require("socket.io");
  const io = new Server(server, {
    transports: ["websocket"],
    pingInterval: opts.pingInterval,
    pingTimeout: opts.pingTimeout,
    maxHttpBufferSize: opts.maxPayload,
    serveClient: false,
  });
  nsp = io.of("/client");
  if (opts.refuse) {
    nsp.use((socket, next) => {
      touch();
      out({ event: "refused", nsp: socket.nsp.name });
      next(new Error("not authorized"));
    });
  }
  nsp.on("connection", (socket) => {
    touch();
    clients++;
    sockets.add(socket);
    out({ event: "connect", nsp: socket.nsp.name, query: socket.handshake.query,
          auth: socket.handshake.auth, secure: socket.handshake.secure });
    socket.on("disconnect", (reason) => {
      clients--;
      sockets.delete(socket);
      touch();
      out({ event: "disconnect", nsp: socket.nsp.name, reason });
    });
  });
}

function pushBurst(count, rate, done) {
  let sent = 0;
  const start = process.hrtime.bigint();
  const step = () => {
    const elapsedMs = Number(process.hrtime.bigint() - start) / 1e6;
    const due = Math.min(count, Math.floor((elapsedMs * rate) / 1000) + 1);
    while (sent < due) {
      const t = performance.timeOrigin + performance.now();
      const text = Buffer.from(JSON.stringify({ seq: sent, t })).toString("base64");
      nsp.emit("push_event", text);
      sent++;
    }
    if (sent < count) setTimeout(step, 1);
    else done();
  };
  step();
}

const rl = readline.createInterface({ input: process.stdin });
rl.on("line", (line) => {
  touch();
  const space = line.indexOf(" ");
  const cmd = space < 0 ? line.trim() : line.slice(0, space);
  const rest = space < 0 ? "" : line.slice(space + 1);
  const done = () => out({ event: "done", cmd });
  try {
    switch (cmd) {
      case "push": nsp.emit("push_event", JSON.parse(rest)); done(); break;
      case "pushack":
        for (const s of sockets) s.emit("push_event", JSON.parse(rest), () => {});
        done();
        break;
      case "pushbin": nsp.emit("push_event", Buffer.from([1, 2, 3])); done(); break;
      case "burst": {
        const [count, rate] = rest.split(" ").map(Number);
        pushBurst(count, rate, done);
        break;
      }
      case "drop":
        for (const s of sockets) {
          if (opts.mode === "old") s.terminate();
          else s.conn.transport.socket.terminate();
        }
        done();
        break;
      case "freeze":
        for (const s of sockets) {
          const conn = s.conn;
          clearTimeout(conn.pingIntervalTimer);
          clearTimeout(conn.pingTimeoutTimer);
          conn.pingIntervalTimer = null;
          conn.pingTimeoutTimer = null;
          conn.schedulePing = () => {};
          conn.resetPingTimeout = () => {};
        }
        done();
        break;
      case "count": out({ event: "count", clients }); done(); break;
      default: out({ event: "error", message: "unknown command " + cmd });
    }
  } catch (e) {
    out({ event: "error", message: String(e) });
  }
});
rl.on("close", () => process.exit(0));

server.listen(0, "127.0.0.1");
server.on("listening", () => process.stdout.write("PORT " + server.address().port + "\n"));
