// The disc writer server module. Its component entry points arrive with the server itself.
