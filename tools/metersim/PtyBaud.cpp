// termios2 carries the speed as a plain number for every rate; its header cannot share a
// translation unit with <termios.h>, hence this file of its own.
#include "tools/metersim/PtyBaud.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

int ptyBaudRate(int fd) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return -1;
    return static_cast<int>(t.c_ospeed);
}
