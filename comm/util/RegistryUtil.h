// The client's registry values.
#pragma once

// HKEY_CURRENT_USER "Software\VQ\DRNWB" value "channel" into the buffer; 0 when the key or the
// value is missing or does not fit.
int ReadChannel(char (&buffer)[260]);

// HKEY_LOCAL_MACHINE "Software\Microsoft\Windows\CurrentVersion\Run" value "VQCLIENT" = text,
// creating the key when needed (here this also makes the XDG autostart entry). 0 on failure.
int SetAutoStart(const char* text);
