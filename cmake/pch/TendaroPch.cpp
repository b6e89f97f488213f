// The precompiled header's own target: nothing to compile but the header.
