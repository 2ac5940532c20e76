"""Trading days of the simulated market: its weekdays."""
import datetime


def weekdays_up_to(day, count):
    """The |count| weekdays up to |day| (itself included when a weekday),
    newest first."""
    out = []
    while len(out) < count:
        if day.weekday() < 5:
            out.append(day)
        day -= datetime.timedelta(days=1)
    return out
