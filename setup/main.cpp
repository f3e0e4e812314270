// The uninstaller's entry point; removal arrives with its subsystem.
int main() { return 0; }
