// log.txt of the working folder: one appended GBK line per entry,
// "yyyymmdd-hh:mm:ss  text\n" in local time.
#pragma once

// Appends one line; an empty text writes nothing, a file that cannot be opened loses the line.
// A line is at most 1022 bytes with its line feed; a longer text is cut.
void WriteLog(const char* text);
