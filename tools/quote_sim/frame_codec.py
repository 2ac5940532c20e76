"""Frame codec of the quote protocol, as the quote server sees it.

A frame is a 12-byte header of three little-endian 32-bit integers
(flag -1, frame type, body length), then the body: the payload followed by
a 32-bit little-endian check word, which is the body length XOR the
check mask.  The body length counts the check word, so it is at least 4.

This module is written from the protocol description alone and shares no
code with the client, so that a mistake made on one side shows up in tests.
"""

import os
import struct
import zlib

HEADER = struct.Struct("<iiI")
HEADER_LEN = HEADER.size  # 12
CHECK = struct.Struct("<I")
FLAG = -1

# The check mask every frame writer and reader uses.  The client reads the
# same environment variable, so tests can run both sides with another value.
MASK_ENV = "VSKA_FRAME_CHECK_MASK"
DEFAULT_MASK = 0x7A3C5E19


def mask_from_env(default=DEFAULT_MASK):
    text = os.environ.get(MASK_ENV, "").strip()
    if not text:
        return default
    return int(text, 0) & 0xFFFFFFFF


def encode(frame_type, payload=b"", mask=None, flag=FLAG, body_len=None,
           check=None):
    """Returns the bytes of one frame.

    |flag|, |body_len| and |check| override the header fields and the check
    word so that a script can send malformed frames on purpose.
    """
    if mask is None:
        mask = mask_from_env()
    real_len = len(payload) + 4
    if body_len is None:
        body_len = real_len
    if check is None:
        check = (body_len ^ mask) & 0xFFFFFFFF
    return (HEADER.pack(flag, frame_type, body_len & 0xFFFFFFFF) + payload +
            CHECK.pack(check & 0xFFFFFFFF))


def pattern(length, seed=0):
    """Deterministic payload bytes: byte i is (seed + i) % 251."""
    period = bytes((seed + i) % 251 for i in range(251))
    reps = length // 251 + 1
    return (period * reps)[:length]


def crc32(data):
    return zlib.crc32(data) & 0xFFFFFFFF


class Frame:
    """One frame as received: header fields, payload and check result."""

    __slots__ = ("flag", "type", "body_len", "payload", "check", "check_ok")

    def __init__(self, flag, frame_type, body_len, payload, check, mask):
        self.flag = flag
        self.type = frame_type
        self.body_len = body_len
        self.payload = payload
        self.check = check
        self.check_ok = (check ^ mask) & 0xFFFFFFFF == body_len


class FrameError(Exception):
    """The peer sent bytes that are not a frame."""


async def read_frame(reader, mask, max_body_len):
    """Reads one frame from an asyncio stream.

    Returns None at a clean end of stream before a header, raises FrameError
    for a header that is not a frame and asyncio.IncompleteReadError for a
    frame cut short.
    """
    try:
        head = await reader.readexactly(HEADER_LEN)
    except Exception as e:  # noqa: BLE001 - end of stream in any form
        import asyncio
        if isinstance(e, asyncio.IncompleteReadError) and not e.partial:
            return None
        raise
    flag, frame_type, body_len = HEADER.unpack(head)
    if flag != FLAG:
        raise FrameError("bad flag %d type %d body_len %d" %
                         (flag, frame_type, body_len))
    if body_len < 4 or body_len > max_body_len:
        raise FrameError("bad body_len %d type %d" % (body_len, frame_type))
    body = await reader.readexactly(body_len)
    (check,) = CHECK.unpack(body[-4:])
    return Frame(flag, frame_type, body_len, body[:-4], check, mask)
