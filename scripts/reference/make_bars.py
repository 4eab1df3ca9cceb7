#!/usr/bin/env python3
"""Writes the shared bar sets of the reference comparison: daily and minute
bars as a random walk with gaps, flat runs and limit moves (prices in whole
won, so simple sums are exact). Same output for every run."""
import datetime
import sys


class Rng:
    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFFFFFFFFFF

    def next(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFFFFFFFFFF
        s ^= s >> 7
        s ^= (s << 17) & 0xFFFFFFFFFFFFFFFF
        self.s = s
        return (s >> 11) / float(1 << 53)


def walk(count, seed, minute):
    rng = Rng(0x9E3779B97F4A7C15 ^ seed)
    rows = []
    day = datetime.date(2015, 1, 5)
    t = 9 * 60
    close = 25000.0
    flat = 0
    for i in range(count):
        if minute:
            if t >= 15 * 60 + 30:
                t = 9 * 60
                day += datetime.timedelta(days=1)
            if rng.next() < 0.01:
                t += 60  # a gap within the session
                if t >= 15 * 60 + 30:
                    t = 9 * 60
                    day += datetime.timedelta(days=1)
        while day.weekday() >= 5:
            day += datetime.timedelta(days=1)
        if not minute and rng.next() < 0.01:
            day += datetime.timedelta(days=7)  # a gap of a week
            while day.weekday() >= 5:
                day += datetime.timedelta(days=1)
        r = rng.next()
        if flat > 0:
            flat -= 1
            o = h = lo = c = close
        elif r < 0.01:
            flat = 5 + int(rng.next() * 20)
            o = h = lo = c = close
        else:
            move = (rng.next() - 0.5) * (0.004 if minute else 0.04)
            if r > 0.995:
                move = 0.3 if rng.next() < 0.5 else -0.3  # a limit move
            o = close
            close = max(100.0, round(close * (1 + move)))
            c = close
            h = round(max(o, c) * (1 + rng.next() * 0.01))
            lo = round(min(o, c) * (1 - rng.next() * 0.01))
        v = round(1000 + rng.next() * 100000)
        date = day.strftime("%Y%m%d")
        time = "%02d%02d0000" % (t // 60, t % 60) if minute else ""
        rows.append((date, time, o, h, lo, c, v))
        if minute:
            t += 1
        else:
            day += datetime.timedelta(days=1)
    return rows


def main():
    out = sys.argv[1]
    for name, minute, seed, count in (("daily", False, 21, 3000), ("minute", True, 22, 3000)):
        with open("%s/bars_%s.csv" % (out, name), "w") as f:
            f.write("date,time,open,high,low,close,volume\n")
            for r in walk(count, seed, minute):
                f.write("%s,%s,%.0f,%.0f,%.0f,%.0f,%.0f\n" % r)


main()
