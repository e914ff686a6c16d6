// pentad: plays one move per run from the exchange files in the working directory.

int main() { return 0; }
