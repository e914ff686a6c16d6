# Data blocks built into the core library.
set(PENTAD_GENERATED_SOURCES "")
