#!/usr/bin/python3
"""A DNS responder for tests that answers every question late, by a set time per address.

    delayed-dns-responder.py ADDRESS=DELAYS...

listens on port 53 (UDP) of each ADDRESS and answers every A question with 10.87.9.9 after a delay in
milliseconds. DELAYS is one value, or several separated by commas that the queries to that address take in
turn (the n-th query gets the n-th, cycling), so that a test knows the set of times a batch of queries sees.
Questions are answered side by side: a late answer holds up no other. It prints "ready" once it listens on
every address, and one line per question ("query NAME to ADDRESS"). Built on Debian's python3-dnslib.
"""

import asyncio
import itertools
import signal
import sys

from dnslib import QTYPE, RR, A, DNSRecord


class Responder(asyncio.DatagramProtocol):
    def __init__(self, address, delays):
        self.address = address
        self.delays = itertools.cycle(delays)
        self.transport = None

    def connection_made(self, transport):
        self.transport = transport

    def datagram_received(self, data, peer):
        try:
            request = DNSRecord.parse(data)
        except Exception:  # not a DNS message: dropped, as a server would
            return
        reply = request.reply()
        name = request.q.qname
        if request.q.qtype == QTYPE.A:
            reply.add_answer(RR(name, QTYPE.A, rdata=A("10.87.9.9"), ttl=0))
        print(f"query {str(name).rstrip('.')} to {self.address}", flush=True)
        delay = next(self.delays) / 1000
        asyncio.get_running_loop().call_later(delay, self.transport.sendto, reply.pack(), peer)


async def main(arguments):
    loop = asyncio.get_running_loop()
    stop = loop.create_future()
    for signum in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(signum, lambda: stop.done() or stop.set_result(None))
    for argument in arguments:
        address, _, delays = argument.partition("=")
        values = [int(value) for value in delays.split(",")]
        await loop.create_datagram_endpoint(lambda: Responder(address, values), local_addr=(address, 53))
    print("ready", flush=True)
    await stop


if __name__ == "__main__":
    if len(sys.argv) < 2 or any("=" not in argument for argument in sys.argv[1:]):
        sys.exit(__doc__)
    asyncio.run(main(sys.argv[1:]))
