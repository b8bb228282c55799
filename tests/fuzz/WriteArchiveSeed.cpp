// Writes an archive holding every kind of value to the file named by its argument: the seed
// of the keyed-archive fuzzer's corpus, made by the code under test itself.
#include "EveryKind.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    fuzz::EveryKind root;
    return platform::KeyedArchiver::archiveRootObject(root, argv[1]) ? 0 : 1;
}
