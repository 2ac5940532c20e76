"""Message-level answers of the quote-server simulator.

Every client message is a 16-byte head (four little-endian int32: request
id, kind, time hhmmss, sub-code) followed by a NUL-terminated text.  This
module answers and records them and adds script steps that push quote
frames to what the client subscribed.

Answer handler (name it in a script's "answers"):
  {"type": "*", "handler": "quote"}   dispatches by frame type:
    10000 heartbeat     HEARTBEAT <conn> <reqid>; echoes the head (type 10000)
    10001 login         LOGIN <conn> <reqid> <user> <ok>; replies type 10001
                        with the head and int32 result (0 accepted, 1
                        refused) and the text "Result=<n>"
    10010 subscription  SUBSCRIBE <conn> <reqid> <subcode> <text>; updates
                        the connection's subscriptions
    10020 query         QUERY <conn> <reqid> <subcode> <text>
  The single handlers "heartbeat", "login", "subscribe" and "query" exist
  too.  A rule's "reply" steps run after the handler, as for every rule.

Login check: the script's top-level "login": {"user": .., "password": ..}
(simulator-only credentials).  Without it every login is accepted.  The
password is compared, never printed.

Level-2 verification: a login message with sub-code 2 (text
"Version=1.20\nLevel2=<a>,<b>\nLoginTime=..\nToken=<Base64>\nData=<Base64>")
is answered by the level-2 mode of the script's top-level "level2":
{"token": "<Base64>", "data": "<Base64>"} (each compared when given; {} accepts
any verification).  Without "level2" the server is a level-1 server and
refuses every verification, as does a connection that has not logged in.
Event LEVEL2 <conn> <reqid> <ok>; the reply is the 16-byte head with the
request id and the status at offset 12 (200 accepted, 403 refused), by both
answer handlers.  Subscriptions are kept; the credentials are never printed.

Subscription texts: "<ids>=+<t>,+<t>..." adds quote types to each id of the
comma-separated list, "<ids>=-<t>" removes one, "<id>=" removes all types of
the id; with sub-code 1 the left side is a market prefix and the right side
"+<data type>" / "-<data type>" (kept as a whole-market subscription).

Step ops:
  {"op": "wait_login", "timeout_s": 20}
  {"op": "wait_subscribed", "type": 100, "security_id": n, "timeout_s": 20}
      until that type (for that id, or any id) is subscribed
  {"op": "wait_unsubscribed", "type": 100, "security_id": n, "timeout_s": 20}
      until that type is no longer subscribed (for that id, or for any id)
  {"op": "wait_queries", "count": n, "timeout_s": 20}
  {"op": "push", "type": 100, "payload_hex": "..", "security_id": n}
      one frame: int32 security id then the payload
  {"op": "push", "type": 100, "payload_hex": "..", "to": "subscribed"}
      one such frame per id subscribed to that type, ids ascending
  {"op": "push_full_market", "data_type": 268435456, "payload_hex": ".."}
      one frame of that type when some prefix subscribed to it
"""

import struct

HEAD = struct.Struct("<iiii")
LEVEL2_SUB_CODE = 2


class Message:
    __slots__ = ("req_id", "kind", "time", "sub_code", "text")

    def __init__(self, payload):
        if len(payload) < HEAD.size:
            raise ValueError("payload shorter than the head")
        self.req_id, self.kind, self.time, self.sub_code = HEAD.unpack_from(
            payload)
        text = payload[HEAD.size:]
        nul = text.find(b"\0")
        if nul >= 0:
            text = text[:nul]
        self.text = text.decode("latin-1")


class QuoteState:
    """What one connection told the simulator."""

    def __init__(self):
        self.logged_in = False
        self.logins = 0
        self.level2 = False
        self.subs = {}          # security id -> set of quote types
        self.full_market = {}   # data type -> set of prefixes
        self.queries = 0
        self.heartbeats = 0


def state_of(conn):
    state = getattr(conn, "quote_state", None)
    if state is None:
        state = QuoteState()
        conn.quote_state = state
    return state


async def _changed(conn):
    async with conn.progress:
        conn.progress.notify_all()


def _event_text(text):
    # Event fields are split at blanks; texts of this protocol have none,
    # but an odd client must not break the event line.
    return text.replace(" ", "_").replace("\n", "\\n") or "~"


async def on_heartbeat(conn, frame):
    msg = Message(frame.payload)
    state = state_of(conn)
    state.heartbeats += 1
    conn.sim.event("HEARTBEAT", conn.index, msg.req_id, conn=conn.index,
                   req_id=msg.req_id)
    await conn.send_frame(frame.type, frame.payload[:HEAD.size] + b"\0")
    await _changed(conn)


def _fields(text):
    fields = {}
    for line in text.split("\n"):
        key, _, value = line.partition("=")
        fields[key] = value
    return fields


async def on_level2(conn, msg):
    """The level-2 verification (login message with sub-code 2)."""
    fields = _fields(msg.text)
    want = conn.sim.script.get("level2")
    state = state_of(conn)
    ok = want is not None and state.logged_in and fields.get("Level2") == "0,1"
    if ok:
        for key, field in (("token", "Token"), ("data", "Data")):
            if key in want and fields.get(field, "") != want[key]:
                ok = False
    state.level2 = ok
    conn.sim.event("LEVEL2", conn.index, msg.req_id, int(ok), conn=conn.index,
                   req_id=msg.req_id, ok=ok)
    await conn.send_frame(10001, struct.pack("<iiii", msg.req_id, 0, 0,
                                             200 if ok else 403))
    await _changed(conn)


async def on_login(conn, frame):
    msg = Message(frame.payload)
    if msg.sub_code == LEVEL2_SUB_CODE:
        await on_level2(conn, msg)
        return
    fields = {}
    for line in msg.text.split("\n"):
        key, _, value = line.partition("=")
        fields[key] = value
    user = fields.get("UserName", "")
    want = conn.sim.script.get("login")
    ok = want is None or (user == want.get("user") and
                          fields.get("Password", "") == want.get("password"))
    state = state_of(conn)
    state.logins += 1
    state.logged_in = state.logged_in or ok
    # A new login starts without subscriptions, as on the real server.
    state.subs.clear()
    state.full_market.clear()
    conn.sim.event("LOGIN", conn.index, msg.req_id, _event_text(user), int(ok),
                   conn=conn.index, req_id=msg.req_id, user=user, ok=ok)
    result = 0 if ok else 1
    reply = (frame.payload[:HEAD.size] + struct.pack("<i", result) +
             ("Result=%d" % result).encode("latin-1") + b"\0")
    await conn.send_frame(frame.type, reply)
    await _changed(conn)


def _apply_subscription(state, msg):
    left, sep, right = msg.text.partition("=")
    if not sep:
        return
    if msg.sub_code == 1:
        sign, number = right[:1], right[1:]
        try:
            data_type = int(number)
        except ValueError:
            return
        prefixes = state.full_market.setdefault(data_type, set())
        if sign == "+":
            prefixes.add(left)
        elif sign == "-":
            prefixes.discard(left)
        return
    ids = []
    for part in left.split(","):
        try:
            ids.append(int(part))
        except ValueError:
            pass
    if right == "":
        for i in ids:
            state.subs.pop(i, None)
        return
    for item in right.split(","):
        sign, number = item[:1], item[1:]
        try:
            quote_type = int(number)
        except ValueError:
            continue
        for i in ids:
            types = state.subs.setdefault(i, set())
            if sign == "+":
                types.add(quote_type)
            elif sign == "-":
                types.discard(quote_type)


def _added_minute_ids(msg):
    """The securities whose minute lines (type 120) |msg| subscribes."""
    left, sep, right = msg.text.partition("=")
    if not sep or msg.sub_code == 1 or "+120" not in right.split(","):
        return []
    ids = []
    for part in left.split(","):
        try:
            ids.append(int(part))
        except ValueError:
            pass
    return ids


async def on_subscribe(conn, frame):
    msg = Message(frame.payload)
    state = state_of(conn)
    _apply_subscription(state, msg)
    # Every minute-line subscription is answered with the day so far, as
    # the server answers each one: the next round sends it, also when the
    # security was subscribed already (another chart of the client).
    walks = getattr(conn, "quote_walks", {})
    for i in _added_minute_ids(msg):
        if i in walks and walks[i].get("minute_next") is not None:
            walks[i]["minute_resend"] = True
    conn.sim.event("SUBSCRIBE", conn.index, msg.req_id, msg.sub_code,
                   _event_text(msg.text), conn=conn.index, req_id=msg.req_id,
                   sub_code=msg.sub_code, text=msg.text)
    await _changed(conn)


async def on_query(conn, frame):
    msg = Message(frame.payload)
    state_of(conn).queries += 1
    conn.sim.event("QUERY", conn.index, msg.req_id, msg.sub_code,
                   _event_text(msg.text), conn=conn.index, req_id=msg.req_id,
                   sub_code=msg.sub_code, text=msg.text)
    await _changed(conn)


_BY_TYPE = {10000: on_heartbeat, 10001: on_login, 10010: on_subscribe,
            10020: on_query}


async def on_quote(conn, frame):
    handler = _BY_TYPE.get(frame.type)
    if handler is None:
        return
    try:
        await handler(conn, frame)
    except ValueError as e:
        conn.sim.event("BADMSG", conn.index, frame.type,
                       str(e).replace(" ", "_"), conn=conn.index,
                       type=frame.type, error=str(e))


# -- step ops -------------------------------------------------------------

async def step_wait_login(conn, step):
    state = state_of(conn)
    await conn.wait_for(lambda: state.logged_in or conn.peer_closed,
                        float(step.get("timeout_s", 20)))


async def step_wait_subscribed(conn, step):
    state = state_of(conn)
    quote_type = int(step["type"])
    wanted = step.get("security_id")

    def subscribed():
        if wanted is not None:
            return quote_type in state.subs.get(int(wanted), ())
        return any(quote_type in types for types in state.subs.values())

    await conn.wait_for(lambda: subscribed() or conn.peer_closed,
                        float(step.get("timeout_s", 20)))


async def step_wait_unsubscribed(conn, step):
    state = state_of(conn)
    quote_type = int(step["type"])
    wanted = step.get("security_id")

    def gone():
        if wanted is not None:
            return quote_type not in state.subs.get(int(wanted), ())
        return not any(quote_type in types for types in state.subs.values())

    await conn.wait_for(lambda: gone() or conn.peer_closed,
                        float(step.get("timeout_s", 20)))


async def step_wait_queries(conn, step):
    state = state_of(conn)
    n = int(step["count"])
    await conn.wait_for(lambda: state.queries >= n or conn.peer_closed,
                        float(step.get("timeout_s", 20)))


def _payload(step):
    return bytes.fromhex(step.get("payload_hex", ""))


async def step_push(conn, step):
    quote_type = int(step["type"])
    body = _payload(step)
    if step.get("to") == "subscribed":
        state = state_of(conn)
        ids = sorted(i for i, types in state.subs.items()
                     if quote_type in types)
    else:
        ids = [int(step.get("security_id", 0))]
    for security_id in ids:
        await conn.send_frame(quote_type, struct.pack("<i", security_id) + body)
        conn.sim.event("PUSH", conn.index, quote_type, security_id,
                       conn=conn.index, type=quote_type,
                       security_id=security_id)


async def step_push_full_market(conn, step):
    data_type = int(step["data_type"])
    if state_of(conn).full_market.get(data_type):
        await conn.send_frame(data_type, _payload(step))
        conn.sim.event("PUSH", conn.index, data_type, 0, conn=conn.index,
                       type=data_type, security_id=0)


def register(handlers, step_ops):
    handlers.update({
        "quote": on_quote,
        "heartbeat": on_heartbeat,
        "login": on_login,
        "subscribe": on_subscribe,
        "query": on_query,
    })
    step_ops.update({
        "wait_login": step_wait_login,
        "wait_subscribed": step_wait_subscribed,
        "wait_unsubscribed": step_wait_unsubscribed,
        "wait_queries": step_wait_queries,
        "push": step_push,
        "push_full_market": step_push_full_market,
    })


__all__ = ["register", "Message", "QuoteState", "state_of", "on_level2",
           "LEVEL2_SUB_CODE"]

if __name__ == "__main__":
    raise SystemExit("imported by quote_sim.py")
