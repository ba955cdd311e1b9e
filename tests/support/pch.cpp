// The programs that hold the tests' precompiled headers are made from this empty unit; their
// main() comes from the test main libraries.
