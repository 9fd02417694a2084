// A program that does nothing: what linking and loading the libraries alone cost.
int main() { return 0; }
