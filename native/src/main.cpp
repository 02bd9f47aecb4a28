// Program entry: the run modes are filled in as they land.
int main(int, char**) { return 0; }
