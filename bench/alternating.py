"""Two programs measured round by round, which goes first alternating, so
that both meet the machine in the same states."""
import statistics


def alternating_medians(rounds, glyphary, hello, measure):
    """measure(command) for each of the two commands in every round; the
    medians of glyphary's and of hello's figures."""
    times = {"glyphary": [], "hello": []}
    for round_ in range(rounds):
        order = [("glyphary", glyphary), ("hello", hello)]
        for name, command in order if round_ % 2 == 0 else reversed(order):
            times[name].append(measure(command))
    return statistics.median(times["glyphary"]), statistics.median(times["hello"])
