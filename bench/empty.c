/* The cheapest process this machine can run: the floor that gradecheck's
 * start-up and exit are measured against. Built with gcc -O2 -static. */
int main(void) { return 0; }
