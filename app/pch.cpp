// The window libraries' precompiled headers are made from this empty unit.
