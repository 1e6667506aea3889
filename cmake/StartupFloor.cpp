// The start-up benchmark's floor: a program that does nothing, linked as tether is (bench/StartupBench.cpp),
// so that its run time is what loading the executable and its shared libraries costs.

int main()
{
    return 0;
}
