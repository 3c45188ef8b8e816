// The translation unit that the stages' precompiled header is made for.
