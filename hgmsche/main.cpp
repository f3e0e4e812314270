// The scheduler's entry point; the scheduler itself arrives with its subsystem.
int main() { return 0; }
