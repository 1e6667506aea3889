// tether-author: see AuthorCommand.h.

#include "app/author/AuthorCommand.h"

#include <iostream>

// Passes on the arguments after the program name and exits with the returned status.
int main(int argc, char** argv)
{
    return tether::author::RunAuthorCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                            std::cerr);
}
