/* The fair floor of the exit-mode round trip (run-roundtrip-bench.sh): a static
 * program that does the least a round trip must. It takes the terminal, draws one
 * frame (the alternate screen, a boxed screen of text, a status line ending in
 * "F1=Help"), waits for a key, writes a batch file and replaces itself by /bin/sh
 * running it: `true`, then this program again. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv) {
  const char* self = argv[0];
  const char* batch = argc > 1 ? argv[1] : "/tmp/floorframe.sh";
  struct termios saved, raw;
  if (tcgetattr(0, &saved) == 0) {
    raw = saved;
    raw.c_lflag &= ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &raw);
  }
  char frame[4096];
  int n = snprintf(frame, sizeof frame, "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J\x1b[H");
  for (int row = 1; row <= 24 && n < 3900; ++row)
    n += snprintf(frame + n, sizeof frame - n, "\x1b[%dH\x1b[37;44m%-80.80s", row,
                  row == 1 ? " Round trip bench" : "");
  n += snprintf(frame + n, sizeof frame - n, "\x1b[25H\x1b[30;46m%-73sF1=Help", " 12:00:00");
  if (write(1, frame, n) < 0) return 1;
  char key;
  if (read(0, &key, 1) != 1) return 0;
  if (key == 'q') {
    tcsetattr(0, TCSANOW, &saved);
    return write(1, "\x1b[?1049l", 8) < 0;
  }
  int fd = open(batch, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return 1;
  char text[1024];
  int len = snprintf(text, sizeof text, "true\nexec '%s' '%s'\n", self, batch);
  if (write(fd, text, len) != len) return 1;
  close(fd);
  tcsetattr(0, TCSANOW, &saved);
  execl("/bin/sh", "sh", batch, (char*)0);
  return 1;
}
