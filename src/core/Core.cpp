// The application core library: global state, settings, databases, texts and messages.
// Each concern lives in its own file of this folder.
