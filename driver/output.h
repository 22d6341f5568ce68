// The listing stream: everything the compiler prints on standard output
// (the echo of the source, diagnostics, symbol-table and code listings)
// goes through these functions, in the order the events happen.
//
// Output is gathered in one buffer and written in large blocks. The buffer
// is flushed before every read of the source, so a listing is complete on
// the screen whenever the compiler waits for input (a terminal user sees
// each line's listing as soon as the scanner has finished with the line).
#pragma once
#include <cstddef>
#include <string>

// Appends n bytes (NUL bytes included) to the listing.
void out_bytes(const char *p, size_t n);
void out_char(char c);
void out_str(const char *s);
// Formatted output, as printf.
void out_printf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Writes what is buffered to standard output. If standard output cannot be
// written, the run cannot produce its listing: the failure is reported in
// one line on standard error and the process ends with status 3.
void out_flush();

// Flushes the listing at the end of the run and returns the exit status:
// `status` when everything was written, 3 (after a line on standard error)
// when the listing could not be written completely.
int out_finish(int status);

// Where the listing goes: standard output (the default), a string (tests),
// or nowhere (the fuzzer). A string sink must outlive its use.
void out_to_stdout();
void out_to_string(std::string *sink);
void out_to_nowhere();
