// The source that the test programs' precompiled header is made for; it has
// no code of its own.
