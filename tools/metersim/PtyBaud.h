#pragma once
// The line speed a pseudo-terminal is set to, read through either of its ends. The number is
// what the client asked for, standard (B19200) or custom rate alike; -1 when it cannot be read.
int ptyBaudRate(int fd);
