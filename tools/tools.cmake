# Programs for people who run and study the engine.
