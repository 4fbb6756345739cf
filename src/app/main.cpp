// TODO(stub): Main, until the Qt layer is written.
int main() { return 0; }
