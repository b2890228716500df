/*
 * Stores the command line and ends the watcher before startup runs.
 */
#include "platform/process.h"
#include "startup/main.h"

int main(int argc, char** argv) {
  platform::SetCommandLine(argc, argv);
  platform::EndWatcher();
  startup::Run();
}
