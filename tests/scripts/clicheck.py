"""What the command-line scripts share: running unitc and comparing what it
did with what it should have done, every difference kept for the summary.

    from clicheck import Checks
    t = Checks(sys.argv[1])
    status, out, err = t.run(["--check", path])
    t.check("a name for the case", status, 1)
    t.finish()
"""
import subprocess
import sys


class Checks:
    def __init__(self, unitc):
        self.unitc = unitc
        self.failures = []

    def run(self, args, stdin=None):
        """unitc's exit status, standard output and standard error (bytes);
        standard input is `stdin`, or nothing at all."""
        p = subprocess.run([self.unitc] + args, input=stdin,
                           stdin=subprocess.DEVNULL if stdin is None else None, capture_output=True)
        return p.returncode, p.stdout, p.stderr

    def check(self, name, got, want):
        if got != want:
            self.failures.append(name)
            print("FAIL %s:\n  got  %r\n  want %r" % (name, got, want))

    def finish(self, summary=None):
        """Prints `summary` (if any) and exits: 1 when a check failed."""
        if summary:
            print(summary)
        sys.exit(1 if self.failures else 0)
