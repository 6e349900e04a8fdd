"""A second independent Modbus RTU slave for the masters' tests, on pymodbus.

pymodbusslave.py DEVICE [--stations 1,2,3] [--baud B] [--parity N|E|O] [--stop 1|2] [--map FILE]
                 [--ramp ADDRESS]... [--sine ADDRESS]
pymodbusslave.py tcp [--stations ...] [--map FILE] [--ramp ADDRESS]... [--sine ADDRESS]

Serves holding registers 0 to 6999 of every station from one register map: each register holds its own
address unless the map file ("address,value" rows, decimal or 0x hexadecimal) says otherwise. A ramp
register (--ramp may name several) counts up by one every 10 ms; a sine register swings around 1000 with an
amplitude of 1000 and a period of 2 s; both are read-only data for trajectory recording. Prints "ready" once it serves;
"tcp" serves Modbus TCP on a free port of 127.0.0.1 instead and prints "ready PORT".
Run by Debian's /usr/bin/python3 with python3-pymodbus, python3-serial and python3-serial-asyncio.
"""

import argparse
import asyncio
import math
import sys
import time

from pymodbus.datastore import ModbusServerContext, ModbusSlaveContext, ModbusSequentialDataBlock
from pymodbus.server.async_io import ModbusSerialServer, ModbusTcpServer
from pymodbus.transaction import ModbusRtuFramer, ModbusSocketFramer

REGISTERS = 7000


class TrajectoryBlock(ModbusSequentialDataBlock):
    """Holding registers with a ramp and a sine register computed at each read."""

    def __init__(self, values, ramp, sine):
        super().__init__(0, values)
        self.ramps = set(ramp or [])
        self.sine = sine
        self.start = time.monotonic()

    def getValues(self, address, count=1):  # pylint: disable=invalid-name
        values = super().getValues(address, count)
        elapsed = time.monotonic() - self.start
        for i in range(count):
            if address + i in self.ramps:
                values[i] = int(elapsed * 100) & 0xFFFF
            elif address + i == self.sine:
                values[i] = int(1000 + 1000 * math.sin(2 * math.pi * elapsed / 2.0)) & 0xFFFF
        return values


def read_map(path, values):
    with open(path, encoding="utf-8") as rows:
        for row in rows:
            cells = row.strip().split(",")
            if len(cells) < 2 or not cells[0]:
                continue
            values[int(cells[0], 0)] = int(cells[1], 0) & 0xFFFF


async def serve(args):
    values = list(range(REGISTERS))
    if args.map:
        read_map(args.map, values)
    block = TrajectoryBlock(values, args.ramp, args.sine)
    stations = {int(s): ModbusSlaveContext(hr=block, zero_mode=True) for s in args.stations.split(",")}
    context = ModbusServerContext(slaves=stations, single=False)
    if args.device == "tcp":
        server = ModbusTcpServer(context, framer=ModbusSocketFramer, address=("127.0.0.1", 0),
                                 ignore_missing_slaves=True)
        serving = asyncio.create_task(server.serve_forever())
        await server.serving  # the listening socket exists once the server is set up
        print(f"ready {server.server.sockets[0].getsockname()[1]}", flush=True)
        await serving
        return
    # A pty refuses any parity but none, and carries the bytes alike whatever parity its far end set.
    for parity in dict.fromkeys([args.parity, "N"]):
        server = ModbusSerialServer(context, framer=ModbusRtuFramer, port=args.device, baudrate=args.baud,
                                    parity=parity, stopbits=args.stop, bytesize=8, timeout=0.005,
                                    ignore_missing_slaves=True)
        await server.start()
        if server.transport is not None:
            break
    else:
        sys.exit(1)
    print("ready", flush=True)
    while True:
        await asyncio.sleep(3600)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("device")
    parser.add_argument("--stations", default="1")
    parser.add_argument("--baud", type=int, default=19200)
    parser.add_argument("--parity", default="E", choices=["N", "E", "O"])
    parser.add_argument("--stop", type=int, default=1, choices=[1, 2])
    parser.add_argument("--map")
    parser.add_argument("--ramp", type=lambda text: int(text, 0), action="append")
    parser.add_argument("--sine", type=lambda text: int(text, 0), default=-1)
    asyncio.run(serve(parser.parse_args()))


if __name__ == "__main__":
    main()
