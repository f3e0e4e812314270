// The viewer library module. Its exported functions arrive with the image, sheet and document
// engines.
